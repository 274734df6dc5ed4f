/*
 * Builds and throws the out-of-range failure that the header's templates share.
 */
#include "core/CollectionExtensions.h"

#include <string>

namespace brindlow::CollectionExtensions::detail {

// Takes a signed index, so a negative one prints as given.
void ThrowIndexOutOfRange(long long index, std::size_t count) {
    // Worded as engine::At words it.
    throw engine::ArgumentOutOfRangeException("Index " + std::to_string(index) + " is out of range (count " +
                                              std::to_string(count) + ")");
}

}  // namespace brindlow::CollectionExtensions::detail
