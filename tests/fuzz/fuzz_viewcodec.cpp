// Feeds any bytes to the view codec. Every text either gives a view or a problem, never both
// and never neither; a view written again reads back bit for bit and writes the same text.
// Crashes, leaks and undefined behaviour are the sanitizers' to find.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "viewcodec.h"

namespace {

[[noreturn]] void Fault(const char* what, const QByteArray& text)
{
    // The text has no terminating zero (see below): it is printed by its length.
    std::fprintf(stderr, "fuzz_viewcodec: %s\n%.*s\n", what, static_cast<int>(text.size()),
                 text.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No copy and no terminating zero: a read past the end is a read past the fuzzer's buffer.
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Decoded decoded = DecodeView(text);
    if (decoded.view.has_value() == !decoded.problem.isEmpty()) {
        Fault("a view and a problem, or neither", decoded.problem.toUtf8());
    }
    if (decoded.problem.contains(QLatin1String(" cannot be read"))) {
        Fault("QJsonDocument read a number that the scan did not", text);
    }
    if (!decoded.view) {
        return 0;
    }
    const QByteArray written = EncodeView(*decoded.view);
    const Decoded again = DecodeView(written);
    if (!again.view) {
        Fault("a view written does not read back", again.problem.toUtf8() + "\n" + written);
    }
    if (!IdenticalViews(*again.view, *decoded.view)) {
        Fault("a view read back is not the view written", written);
    }
    if (EncodeView(*again.view) != written) {
        Fault("a view written twice gives two texts", written);
    }
    return 0;
}
