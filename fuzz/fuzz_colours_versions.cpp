// Colour texts of the kit and version texts of the update offer. The version comparison must be
// a total order: antisymmetric and transitive over any three texts.
#include "FuzzSupport.h"

#include "shared/StringExtensions.h"
#include "ui/kit/style/NSColor.h"

namespace {

int sign(std::strong_ordering order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = fuzz::words(data, size);
    for (const QString &part : parts)
        (void)NSColor::fromHex(part);
    (void)NSColor::fromFormerHex(parts.value(0), parts.value(1));

    const QString a = parts.value(0);
    const QString b = parts.value(1);
    const QString c = parts.value(2);
    const int ab = sign(compareVersion(a, b));
    const int bc = sign(compareVersion(b, c));
    const int ac = sign(compareVersion(a, c));
    fuzz::require(ab == -sign(compareVersion(b, a)));
    fuzz::require(sign(compareVersion(a, a)) == 0);
    if (ab <= 0 && bc <= 0)
        fuzz::require(ac <= 0 && (ac < 0 || (ab == 0 && bc == 0)));
    if (ab >= 0 && bc >= 0)
        fuzz::require(ac >= 0 && (ac > 0 || (ab == 0 && bc == 0)));
    return 0;
}
