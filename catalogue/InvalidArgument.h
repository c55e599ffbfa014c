#pragma once

#include <stdexcept>

// Raised by the arrays' bounds checks before anything is read or changed. The
// application's event loop reports it and goes on with the next event.
class CInvalidArgumentException : public std::invalid_argument {
public:
    CInvalidArgumentException() : std::invalid_argument("An invalid argument was encountered.") {}
};
