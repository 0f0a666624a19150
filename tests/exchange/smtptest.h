// A loopback SMTP server of a test's own: tests/exchange/smtpserver.py (over
// Debian's aiosmtpd, run by /usr/bin/python3) with TLS by STARTTLS or from
// the first byte, AUTH required, and certificates that openssl makes for it
// in the test: a throwaway CA and a server certificate for the server's
// address. Each server listens on an address of its own in 127.0.0.0/8, so
// that tests running at once never meet (STARTTLS needs port 2587).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/mimemessage.h"
#include "support/programs.h"
#include "support/testsupport.h"

namespace medl::test {

inline bool SmtpTestToolsInstalled() {
  return ::access("/usr/bin/python3", X_OK) == 0 && !FindProgram("openssl").empty() &&
         RunProgram({"/usr/bin/python3", "-c", "import aiosmtpd"}, "") == 0;
}

// A certificate authority made for one test.
class TestCa {
 public:
  TestCa(const TempDir& dir, const std::string& name) : dir_(dir), name_(name) {
    pem_ = dir_.File(name + "-ca.pem");
    key_ = dir_.File(name + "-ca.key");
    ok_ = Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   key_, "-out", pem_, "-days", "2", "-subj", "/CN=" + name + " test CA"});
  }
  bool ok() const { return ok_; }
  const std::string& pem() const { return pem_; }
  // A server certificate for the IP address, signed by this CA.
  bool Issue(const std::string& ip, std::string& cert, std::string& key) const {
    static int serial = 0;
    const std::string base = dir_.File(name_ + "-server-" + std::to_string(++serial));
    cert = base + ".pem";
    key = base + ".key";
    WriteFile(base + ".ext", "subjectAltName=IP:" + ip + "\nbasicConstraints=CA:FALSE\n"
                             "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    return Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                    "-out", base + ".csr", "-subj", "/CN=" + ip}) &&
           Openssl({"x509", "-req", "-in", base + ".csr", "-CA", pem_, "-CAkey", key_, "-CAcreateserial", "-out", cert,
                    "-days", "2", "-extfile", base + ".ext"});
  }

 private:
  bool Openssl(std::vector<std::string> args) const {
    args.insert(args.begin(), FindProgram("openssl"));
    return RunProgram(args, dir_.File("openssl.log")) == 0;
  }
  const TempDir& dir_;
  std::string name_;
  std::string pem_;
  std::string key_;
  bool ok_ = false;
};

// A message as the server took it.
struct ReceivedMail {
  std::string from;
  std::vector<std::string> to;  // the envelope's recipients
  std::string tls;              // "TLSv1.3", or empty
  std::string login;
  std::string data;  // the message as sent: headers and body
  // The header block (up to the first empty line).
  std::string Headers() const { return data.substr(0, data.find("\r\n\r\n")); }
};

enum class SmtpMode { kStartTls, kImplicit, kPlain };

struct SmtpServerOptions {
  SmtpMode mode = SmtpMode::kStartTls;
  std::string user = "kansli";
  std::string password = "hemligt";
  bool drop_first = false;  // close the first connection before the greeting
  bool fail_data = false;   // answer 451 to every message
  // The certificate's address when it is to differ from the server's.
  std::string certificate_ip;
};

class LoopbackSmtp {
 public:
  ~LoopbackSmtp() { StopProgram(pid_); }

  // Starts the server with a certificate of `ca`. False (error() says why)
  // when it does not listen within 20 seconds.
  bool Start(const TestCa& ca, const SmtpServerOptions& options) {
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 5; ++attempt) {
      host_ = "127." + std::to_string(1 + pick() % 250) + "." + std::to_string(pick() % 256) + "." +
              std::to_string(1 + pick() % 250);
      std::string cert;
      std::string key;
      if (options.mode != SmtpMode::kPlain &&
          !ca.Issue(options.certificate_ip.empty() ? host_ : options.certificate_ip, cert, key)) {
        error_ = "openssl could not make the certificate: " + ReadFile(dir_.File("openssl.log"));
        return false;
      }
      const char* mode = options.mode == SmtpMode::kStartTls ? "starttls"
                         : options.mode == SmtpMode::kImplicit ? "implicit" : "plain";
      std::vector<std::string> argv = {"/usr/bin/python3", TestData("../exchange/smtpserver.py"), "--host", host_,
                                       "--port", options.mode == SmtpMode::kStartTls ? "2587" : "0", "--mode", mode,
                                       "--user", options.user, "--password", options.password, "--out", dir_.path()};
      if (!cert.empty()) argv.insert(argv.end(), {"--cert", cert, "--key", key});
      if (options.drop_first) argv.push_back("--drop-first");
      if (options.fail_data) argv.push_back("--fail-data");
      const std::string out = dir_.File("server.out");
      pid_ = StartProgram(argv, out);
      for (int i = 0; i < 1200; ++i) {  // a minute at most
        const std::string said = ReadFile(out);
        if (said.rfind("READY ", 0) == 0) {
          port_ = std::stoi(said.substr(6));
          return true;
        }
        if (said.find("FAILED") != std::string::npos || said.find("Error") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      error_ = ReadFile(out);
      StopProgram(pid_);
      pid_ = -1;
    }
    return false;
  }

  bool Start(const TestCa& ca, SmtpMode mode) {
    SmtpServerOptions options;
    options.mode = mode;
    return Start(ca, options);
  }

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  const std::string& error() const { return error_; }

  int Connections() const {
    const std::string text = ReadFile(dir_.File("connections"));
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  // The messages taken so far, in order.
  std::vector<ReceivedMail> Mails() const {
    std::vector<ReceivedMail> mails;
    for (int n = 1;; ++n) {
      const std::string path = dir_.File("msg-" + std::to_string(n) + ".txt");
      if (!Exists(path)) return mails;
      ReceivedMail m;
      std::istringstream in(ReadFile(path));
      for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "from") m.from = value;
        else if (key == "to") m.to.push_back(value);
        else if (key == "tls") m.tls = value;
        else if (key == "login") m.login = value;
        else if (key == "data") m.data = FromBase64(value).value_or("");
      }
      mails.push_back(std::move(m));
    }
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string host_;
  int port_ = 0;
  std::string error_;
};

}  // namespace medl::test
