// Marks a static function to be run when the code is reloaded in place. Nothing in the
// running game reloads code and nothing carries the marker; it is kept for the framework's
// users.
#pragma once

namespace brindlow {

struct ExecuteOnReloadAttribute {};

}  // namespace brindlow
