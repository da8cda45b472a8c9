// Another process's settings store on a file of the settings test: opens the store on the path it
// is given and says "ready", then follows one command a line from its input until that ends:
//   set <key> <text>   stages the text under key
//   remove <key>       stages the key's removal
//   sync               writes; answers "synced" or "failed"
//   get <key>          answers the text under key, or "<none>"
#include "shared/UserDefaults.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    UserDefaults store(QString::fromLocal8Bit(argv[1]));
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line);
        const QString verb = command.section(u' ', 0, 0);
        const QString key = command.section(u' ', 1, 1);
        if (verb == u"set") {
            store.setValue(command.section(u' ', 2), key);
        } else if (verb == u"remove") {
            store.remove(key);
        } else if (verb == u"sync") {
            std::cout << (store.synchronize() ? "synced" : "failed") << std::endl;
        } else if (verb == u"get") {
            std::cout << store.string(key).value_or(QStringLiteral("<none>")).toStdString() << std::endl;
        } else {
            return 2;
        }
    }
    return 0;
}
