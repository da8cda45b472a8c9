#include "shared/GlobalConstants.h"

#include <cstdio>

int main(int, char **)
{
    std::printf("%s %s (%s)\n", qUtf8Printable(GlobalConstants::appProductName()),
                qUtf8Printable(GlobalConstants::appVersion()), qUtf8Printable(GlobalConstants::appBuildNumber()));
    return 0;
}
