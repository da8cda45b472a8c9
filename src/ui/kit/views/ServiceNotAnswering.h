#pragma once

#include <QString>

struct ZQError;

namespace linguaset {
class Localizer;
}

// What a view says when the daemon did not answer a request.
namespace servicenotanswering {

// The request ended without the daemon's answer: no link, a lost link, or no reply within the
// link's time-out (not a refusal by the daemon).
bool isNoAnswer(const ZQError &error);

// "The service is not answering" and what to do, in the interface language.
QString text(const linguaset::Localizer &localizer);

} // namespace servicenotanswering
