// kelmora-cli: grows, inspects and renders embryos, and makes textures and scenes of them,
// without a display.
#include "Subcommands.h"

#include <cstring>
#include <iostream>
#include <map>
#include <new>

namespace {
const char* const usage = "Usage: kelmora-cli COMMAND [OPTIONS]\n"
                          "\n"
                          "Commands:\n"
                          "  grow         grow an embryo and write embryo.<seed>.obj\n"
                          "  batch        grow many embryos, several at once, with a summary in batch.json\n"
                          "  batch-merge  join the summaries of the shards of a batch into batch.json\n"
                          "  info         print the growth record and size of an embryo file\n"
                          "  render       save a picture of an embryo file as an image\n"
                          "  texture      synthesise a texture from 50 or more background embryo files\n"
                          "  scene        compose a scene of textured embryos and save it as an image\n"
                          "\n"
                          "Run 'kelmora-cli COMMAND --help' for the options of a command.\n";
} // namespace

int main(int argc, char** argv)
{
    using Command = int (*)(const std::vector<std::string>&);
    // A new subcommand needs an entry here and, for the help, a line in the usage text, which is
    // not built from this table.
    const std::map<std::string, Command> commands = {
        {"batch", batchCommand},   {"batch-merge", batchMergeCommand}, {"grow", growCommand},   {"info", infoCommand},
        {"render", renderCommand}, {"texture", textureCommand},        {"scene", sceneCommand},
    };

    if (argc < 2) {
        // Usage goes to stderr with status 2 when the command is missing or unknown, and to stdout
        // with status 0 when it was asked for.
        std::cerr << usage;
        return 2;
    }
    const std::string name = argv[1];
    // These words are tested before the table is searched, so a command registered under one of
    // them could not be reached.
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << usage;
        return 0;
    }
    if (name == "--version") {
        std::cout << "kelmora-cli " << KELMORA_VERSION << "\n";
        return 0;
    }
    const auto command = commands.find(name);
    if (command == commands.end()) {
        std::cerr << "kelmora-cli: unknown command \"" << name << "\"\n" << usage;
        return 2;
    }
    // A command reports its own failures; whatever escapes it still ends in one line and exit 1,
    // never in an abort.
    try {
        // The program and command names are dropped: for "kelmora-cli texture --seed 7" argc is 4
        // and the command receives "--seed" and "7". With argc 2 the list is empty. It is built
        // inside the try, so running out of memory here is reported too.
        return command->second(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first or the
        // general one below would take it.
        std::cerr << "kelmora-cli " << name << ": out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "kelmora-cli " << name << ": " << error.what() << "\n";
    }
    // Reached only after one of the handlers has printed its line.
    return 1;
}
