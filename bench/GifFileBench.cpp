// The GIF writer on a picture the size of an attachment's reduced copy (720×477): a made-up
// photograph of many colours (palette and dithering) and a scan of black text on white (few
// colours, kept exactly).
//   scripts/bench GifFileBench
#include "bench/BenchDisplay.h"
#include "platform/export/GifFile.h"
#include "tests/support/MadeUpPhotograph.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace arap;

namespace {

const QSize kSize(720, 477);

QImage Photograph() {
    return test::MadeUpPhotograph(kSize);
}

QImage Text() {
    QImage picture(kSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    for (int line = 0; line < 20; ++line)
        p.drawText(20, 30 + line * 22, QStringLiteral("往来单位 上海华东贸易有限公司 1,234.50"));
    return picture;
}

void BM_Gif(benchmark::State& state, QImage (*make)()) {
    const QImage picture = make();
    for (auto _ : state)
        benchmark::DoNotOptimize(GifFileBytes(picture));
}

BENCHMARK_CAPTURE(BM_Gif, photograph, Photograph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gif, text, Text)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenUnlessNamed();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
