#pragma once

#include <utility>

// Calls function when it is set; otherwise the result type's empty value (nothing for void).
template <typename F, typename... A> auto callIfSet(const F &function, A &&...args)
{
    using R = decltype(function(std::forward<A>(args)...));
    if (!function)
        return R();
    return function(std::forward<A>(args)...);
}
