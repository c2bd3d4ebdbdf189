#pragma once
// Events of the project as a whole, which views below the application follow.

namespace ryn::events
{

// The project is going away: views let go of it.
struct ContextDestroyed
{
};

} // namespace ryn::events
