#pragma once

#include <QString>

// The settings the module link and session read and write: the chosen port, the program's folder and
// the built-in command language kept for a directly wired module. The program keeps them in its
// settings file (manager/app).
//
// Thread: only the operations the main window runs (Connect, OfferBridgeDownload, SetLanguage,
// LoadLanguage, ClosePort) reach it, on the user-interface thread; the reader threads never do, so an
// implementation needs no lock.
class ModuleSettings {
public:
    // The serial port the user chose.
    virtual QString GetComPort() const = 0;
    // The folder of the program, whose data/ folder holds the relay program files.
    virtual QString GetAppFolder() const = 0;
    // The kept built-in command language; 0 when none is kept.
    virtual int ReadLangVR() const = 0;
    virtual void WriteLangVR(int language) = 0;

protected:
    ~ModuleSettings() = default;
};
