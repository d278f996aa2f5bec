// A program that loses, on purpose, objects of its own of the kinds the program makes: an image
// painted once and a PDF document that read a file and drew a page. The leak check must report
// each of them under the project's suppressions (expect-lost-objects.py runs it). Each object and
// its private part point at each other, so LeakSanitizer reports them as indirect leaks, and a
// suppression that matched any block of them (a Qt call the program makes) would take that block
// for one in use and hide the object with everything reachable from it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Out of line, so that each lost object's stack names the routine that lost it.
[[gnu::noinline]] void loseAPaintedImage() {
    auto* image = new QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(image);
    painter.fillRect(image->rect(), Qt::white);
    painter.drawText(image->rect(), QStringLiteral("应收"));
}

[[gnu::noinline]] void loseAPdfDocument(const QString& file) {
    auto* document = new QPdfDocument;
    document->load(file);
    (void)document->render(0, QSize(80, 100));
}

void writePdf(const QString& file) {
    QPdfWriter writer(file);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("应付"));
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
constexpr bool kLeakCheck = true;
#else
constexpr bool kLeakCheck = false;
#endif

int main(int argc, char** argv) {
    if (!kLeakCheck) {
        // Only the sanitizer build has a leak check to show; ctest takes 77 for a skip.
        std::puts("no leak check in this build");
        return 77;
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    writePdf(pdf);
    loseAPaintedImage();
    loseAPdfDocument(pdf);
    return 0;
}
