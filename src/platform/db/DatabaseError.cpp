/*
 * Throws the layer's exception, putting the component name before the message unless that name is
 * empty.
 */
#include "platform/db/DatabaseError.h"

namespace kavelor::db {

void DatabaseError(std::string_view message, std::string_view componentName) {
    if (componentName.empty()) throw EDatabaseError(std::string(message));
    std::string text;
    // The 2 covers ": ".
    text.reserve(componentName.size() + 2 + message.size());
    text.append(componentName).append(": ").append(message);
    throw EDatabaseError(text);
}

}  // namespace kavelor::db
