// The program block: shows the application's window and runs the message loop.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Medlemsregister");
  auto* label = new QLabel("Medlemsregistret byggs.", &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(545, 312);
  window.show();
  return app.exec();
}
