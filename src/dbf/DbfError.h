#pragma once
// Exceptions of the table engine. Every failure carries the message the user reads.
#include <stdexcept>
#include <string>

// A database error of the table engine (English texts).
class EDbfError : public std::runtime_error {
public:
    explicit EDbfError(const std::string& message) : std::runtime_error(message) {}
};

// A write stored nothing (disk full, lost device): the operation was undone as far as possible.
class EDbfWriteError : public EDbfError {
public:
    explicit EDbfWriteError(const std::string& message) : EDbfError(message) {}
};

// A plain failure that is not a database error: a missing file that may not be created.
class EFileNotFound : public std::runtime_error {
public:
    explicit EFileNotFound(const std::string& message) : std::runtime_error(message) {}
};
