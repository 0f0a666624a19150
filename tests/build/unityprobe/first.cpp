// A source of the unity check's probes (tests/build/CMakeLists.txt).
namespace {

int Helper() { return 1; }

}  // namespace

int FirstProbe() { return Helper(); }
