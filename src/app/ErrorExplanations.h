#pragma once
// The French sentence the application error box shows under an engine message (the engine speaks
// English, as other dBase programs do): for the failures a user meets most, what happened and
// what to do.
#include <QString>

namespace kavelor::app {

// The sentence for this message, or an empty text when it is not one of the common failures:
// a record locked by another program, a file in use, not found, refused, a full disk, a damaged
// file.
QString ExplainEngineMessage(const QString& message);

}  // namespace kavelor::app
