// The panel-settings reader: the whole file, read silently from disk, and
// its communication settings; what was read writes back out.
#include "fuzz/fuzz_input.h"
#include "session/panel_settings.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::WriteInputFile(data, size, QStringLiteral("PanelSettings.cfg"));
    const session::PanelSettingsRead read =
        session::ReadPanelSettings(path, QStringLiteral("/nonexistent/program"));
    session::ReadComSettings(config::SettingsFile::fromBytes(
        std::string_view(reinterpret_cast<const char*>(data), size)));
    session::PanelSettingsObject(read.settings).toBytes();
    return 0;
}
