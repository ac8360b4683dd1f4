// The manager's settings file and its device file Config.ini, read through the INI reader.
#include "fuzz/FuzzSupport.h"
#include "manager/app/CAppSettings.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so that one application object serves every input after this call has returned.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::WorkFolder();
    platform::IniFile ini;
    ini.setBytes(fuzz::Bytes(data, size));
    const QStringList sections = ini.sections();
    const QString managerSettings = fuzz::WriteInput(QStringLiteral("parlex-gui.ini"), data, size);
    QDir(folder).mkpath(QStringLiteral("data"));
    fuzz::WriteInput(QStringLiteral("data/Config.ini"), data, size);
    // Only the folder part of this program path counts here: GetAppFolder cuts it at the last
    // slash, and data/Config.ini, written just before, is looked up below that folder.
    CAppSettings manager(folder + QStringLiteral("/parlex-gui"), managerSettings);
    (void)manager.ReadLangVR();
    manager.LoadComPort();
    // The names come from the same bytes as Config.ini, so the lookups ask for sections the INI
    // reader itself listed.
    for (const QString& device : sections) {
        (void)manager.ReadDeviceBridge(device);
        (void)manager.ReadDeviceTemplate(device);
    }
    return 0;
}
