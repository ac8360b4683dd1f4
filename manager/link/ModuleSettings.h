#pragma once

#include "platform/Result.h"

#include <QString>

// The settings the module link and session read and write: the chosen port, the program's folder,
// the built-in command language kept for a directly wired module and the device file's values. The program keeps them
// in its settings file (manager/app).
//
// Thread: only the operations the main window runs (Connect, control mode, OfferBridgeDownload,
// SetLanguage, LoadLanguage, ClosePort) reach it, on the user-interface thread; the reader threads never do, so an
// implementation needs no lock.
class ModuleSettings {
public:
    // The serial port the user chose.
    virtual QString GetComPort() const = 0;
    // The folder of the program, whose data/ folder holds the relay program files.
    virtual QString GetAppFolder() const = 0;
    // The kept built-in command language; 0 when none is kept.
    virtual int ReadLangVR() const = 0;
    // The error names the file and the reason.
    virtual platform::Status WriteLangVR(int language) = 0;
    // The relay program file and the code-generation template of a device, by the name it gives itself;
    // empty when the device file names none.
    virtual QString ReadDeviceBridge(const QString& device) const = 0;
    virtual QString ReadDeviceTemplate(const QString& device) const = 0;

protected:
    ~ModuleSettings() = default;
};
