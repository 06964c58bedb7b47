#include "fieldexport.h"

#include <cstdio>
#include <vector>

#include "commandline.h"
#include "depth.h"
#include "field.h"
#include "outsidetext.h"
#include "view.h"
#include "viewfileio.h"

namespace {

int FieldFailure(const QString& sentence)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, ForTerminal(sentence).constData());
    return kExitFailure;
}

} // namespace

bool IsFieldExport(const QString& out)
{
    return out.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

int ExportField(const QString& file, const QString& out)
{
    ViewState state;
    if (!file.isEmpty()) {
        const Decoded read = ReadView(file);
        if (!read.view) {
            return FieldFailure(read.problem);
        }
        ApplyView(*read.view, state);
    }
    // The heights as the landscape has them, and each sample's escape at the same limit.
    SampleField(state, kSamples, [](int) {});
    const std::optional<DepthField> field = SampleDepthField(PlaneWindow::Of(state), state.Quality);
    std::vector<int32_t> heights(static_cast<std::size_t>(kSamples) * kSamples);
    for (int y = 0; y < kSamples; ++y) {
        for (int x = 0; x < kSamples; ++x) {
            heights[static_cast<std::size_t>(x + kSamples * y)] = state.HeightField(x, y);
        }
    }
    const std::string csv = DepthCsv(*field, heights);
    const QString error = WriteWholeFile(out, QByteArray::fromStdString(csv));
    return error.isEmpty() ? kExitSuccess : FieldFailure(error);
}
