#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("kuvo_"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
