#pragma once

#include <typeinfo>

namespace testsupport {

// typeid of what a pointer points at, without an expression with side effects inside typeid.
template <class T> const std::type_info& dynamicType(const T& value)
{
    return typeid(value);
}

} // namespace testsupport
