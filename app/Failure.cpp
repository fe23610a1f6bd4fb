/*
 * Turns an exception pointer into two strings by rethrowing it and letting the catch clauses sort
 * it: a std::exception gives its class and what(), anything else only the type that the C++
 * runtime reports. Both paths send the type through one helper, which makes the name readable and
 * then cuts its namespaces.
 */
#include "app/Failure.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace tarvenix {

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TARVENIX_HAVE_CXXABI 1
#endif

namespace {

QString readableTypeName(const std::type_info *type)
{
    if (type == nullptr)
        return QStringLiteral("unknown");
    std::string name = type->name();
#ifdef TARVENIX_HAVE_CXXABI
    int status = 0;
    // __cxa_demangle() allocates its result with malloc, so free must release it. On failure it
    // returns null and the raw name stays.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled)
        name = demangled.get();
#else
    // MSVC spells its names "class ns::Name" or "struct ns::Name".
    for (const std::string_view prefix : {"class ", "struct "}) {
        if (name.starts_with(prefix))
            name.erase(0, prefix.size());
    }
#endif
    // The kind is the class name alone; a template's arguments may hold "::" of their own.
    if (name.find('<') == std::string::npos) {
        if (const std::size_t colons = name.rfind("::"); colons != std::string::npos)
            name.erase(0, colons + 2);
    }
    return QString::fromStdString(name);
}

} // namespace

Failure Failure::from(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        // Catching by reference keeps the dynamic type: typeid gives the class thrown, not
        // std::exception.
        return Failure{readableTypeName(&typeid(e)), QString::fromUtf8(e.what())};
    } catch (...) {
#ifdef TARVENIX_HAVE_CXXABI
        return Failure{readableTypeName(abi::__cxa_current_exception_type()), QString()};
#else
        return Failure{readableTypeName(nullptr), QString()};
#endif
    }
}

} // namespace tarvenix
