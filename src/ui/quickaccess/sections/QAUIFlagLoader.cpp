/*
 * Looks up a flag on the global thread pool and hands it to the completion on that same worker
 * thread.
 */
#include "ui/quickaccess/sections/QAUIFlagLoader.h"

#include "ui/kit/assets/LocationFlag.h"

#include <QThreadPool>

namespace {

class ResourceFlagLoader : public QAUIFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override
    {
        // The job holds its own captures and no reference to `network`.
        QThreadPool::globalInstance()->start(
            [source = network.iconSource, completion = std::move(completion)] {
                completion(locationFlag(source));
            });
    }
};

} // namespace

QAUIFlagLoader &QAUIFlagLoader::resourceLoader()
{
    static ResourceFlagLoader loader;
    return loader;
}
