#pragma once

class AppRouterProtocol;
namespace linguaset {
class Localizer;
}

// What the composition hands a view controller by constructor: the localizer for its texts and
// for the language changes a localizable controller follows, and the application router.
struct ViewContext
{
    linguaset::Localizer &localizer;
    // The application delegate as router (defined in the application's layer; the kit only hands
    // it out); none where no router is at hand.
    AppRouterProtocol *appRouter = nullptr;
};
