// A drag source for the end-to-end test, which xdotool cannot be: a small window at the top
// left of the screen that, when pressed, drags the file named on its command line (as
// text/uri-list, as a file manager does) through XDND. It prints "ready" once it is on screen,
// then the action the drop target took ("copy", "move", "link" or "none"). The drag ends on the
// drop, but the target asks for the data after it; so the source stays, serving the data, until
// it is ended, or for ten seconds.
// Usage: dragsource FILE

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(const QString& file) : m_file(file)
    {
        setWindowTitle(QStringLiteral("dragsource"));
        setFixedSize(100, 100);
        move(0, 0);
        setPalette(QPalette(Qt::darkGreen));
        setAutoFillBackground(true);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        std::puts("ready");
        std::fflush(stdout);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        std::puts(action == Qt::CopyAction   ? "copy"
                  : action == Qt::MoveAction ? "move"
                  : action == Qt::LinkAction ? "link"
                                             : "none");
        std::fflush(stdout);
        QTimer::singleShot(10000, qApp, &QApplication::quit);
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: dragsource FILE\n", stderr);
        return 2;
    }
    Source source(QString::fromLocal8Bit(argv[1]));
    source.show();
    return app.exec();
}
