#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

// Reads "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA" (alpha last, unlike QColor's #AARRGGBB).
struct HexColorParseResult
{
    QColor color;    // opaque black when the text cannot be read
    QString message; // what is written to standard output; empty on success
    bool ok = false;
};

class HexColorParser
{
public:
    HexColorParser() = delete;

    static HexColorParseResult parse(QStringView text);
};
