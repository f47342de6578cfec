// brelvo-probe convert: a picture opened through its image provider into the
// editor's tiles and saved back through the save road, as the app does.

#include "probe.h"
#include "probe_session.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int convert(std::span<char*> args)
{
    if (args.size() < 2 || args.size() > 3)
        return probe::refuse("usage: convert IN OUT [SIZE 0-3]");
    const std::filesystem::path in = args[0];
    const std::filesystem::path out = args[1];
    std::error_code same;
    if (std::filesystem::equivalent(in, out, same))
        return probe::refuse("the output would replace the input");
    if (!probe::saverFor(out))
        return probe::refuse("OUT must end in .jpg, .png or .tif");
    int sizeCode = 0;
    if (args.size() == 3) {
        sizeCode = std::atoi(args[2]);
        if (sizeCode < 0 || sizeCode > 3)
            return probe::refuse("SIZE is 0 (original) to 3 (small)");
    }
    probe::ProbeSession session;
    if (!session.ok())
        return probe::refuse(session.why());
    ImageProvider* source = session.open(in);
    if (!source)
        return probe::refuse(session.why());
    std::string why;
    if (!probe::saveDocument(session, *source, out, why, sizeCode))
        return probe::refuse(why);
    return 0;
}

}  // namespace

BRELVO_PROBE_COMMAND("convert", "IN OUT [SIZE]", convert);
