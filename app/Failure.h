#pragma once

#include <QString>

#include <exception>

namespace tarvenix {

// What the failure boxes show of a caught exception: its kind, the name of its class without
// namespaces ("EFCreateError" for tarvenix::EFCreateError), and its message, what() read as
// UTF-8. An exception that is no std::exception has the name of its type as kind and an empty
// message; where the type cannot be told, the kind is "unknown".
//
//   Failure::from(std::make_exception_ptr(std::runtime_error("Stream write error")))
//     -> {kind "runtime_error", message "Stream write error"}
struct Failure
{
    QString kind;
    QString message;

    // Call from inside a catch block, or with any non-null exception pointer.
    static Failure from(std::exception_ptr exception);
};

} // namespace tarvenix
