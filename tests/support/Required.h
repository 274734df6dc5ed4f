// Tests reach the objects they built through lookups that return null when nothing is there
// (a component, an asset, a cast). Required turns such a null into a failure that gtest
// reports with what was missing, where a plain dereference would crash the test program; past
// it the pointer is known not to be null, to readers and to the optimiser alike.
#pragma once

#include <stdexcept>
#include <string>

namespace test_support {

template <class T>
T& Required(T* object, const char* what) {
    if (!object) throw std::logic_error(std::string("missing: ") + what);
    return *object;
}

}  // namespace test_support
