// One line of a view: it builds only where Qt Widgets is on the include path.
#include <QWidget>

int main() { return QWidget().isVisible() ? 1 : 0; }
