#include "fieldexport.h"

#include <vector>

#include "commandline.h"
#include "createfractal.h"
#include "deepcsv.h"
#include "deepwindow.h"
#include "viewfileio.h"

bool IsFieldExport(const QString& out)
{
    return out.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

int ExportField(const QString& file, const QString& out, const ViewOptions& options)
{
    const AskedView asked = ViewAskedFor(file, options);
    if (!asked.state) {
        return ExportFailed(asked.problem);
    }
    const ViewState& state = *asked.state;
    std::string csv;
    if (const std::optional<DeepWindow> window = DeepWindowOf(state.Deep)) {
        // Narrower than doubles resolve: the field by perturbation, and its samples in the
        // window's bits.
        const std::optional<DepthField> field = SampleStateField(state);
        csv = DeepCsv(*window, *field, DepthHeights(*field, state.Depth.relief, state.LinearMode));
    } else {
        // The field as the window would create it, and the heights the landscape has.
        const std::optional<DepthField> field = SampleStateField(state);
        csv = DepthCsv(*field, DepthHeights(*field, state.Depth.relief, state.LinearMode));
    }
    const QString error = WriteWholeFile(out, QByteArray::fromStdString(csv));
    return error.isEmpty() ? kExitSuccess : ExportFailed(error);
}
