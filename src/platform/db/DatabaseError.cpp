#include "platform/db/DatabaseError.h"

namespace kavelor::db {

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next != args.end()) out.append(*next++);
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

void DatabaseError(std::string_view message, std::string_view componentName) {
    if (componentName.empty()) throw EDatabaseError(std::string(message));
    std::string text;
    text.reserve(componentName.size() + 2 + message.size());
    text.append(componentName).append(": ").append(message);
    throw EDatabaseError(text);
}

}  // namespace kavelor::db
