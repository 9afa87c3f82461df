// The parameter-file loader, from a file on disk through the header
// questions (answered yes) and the item reports into the model.
#include "config/parameter_file.h"
#include "fuzz/fuzz_input.h"
#include "support/scripted_dialogs.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::WriteInputFile(data, size, QStringLiteral("Parameter.ini"));
    testsupport::ScriptedDialogs dialogs;
    config::ConfigurationModel model;
    config::LoadParameterFileFrom(dialogs, path, model, [] {});
    // What was loaded saves and loads again without a report.
    config::ConfigurationModel again;
    config::ReadParameterFileItems(config::ParameterFileObject(model), again);
    return 0;
}
