#pragma once

// The module settings for the tests of the link, session and model, kept in memory for a program in a folder
// of its own, so those tests need neither the program's settings file nor its layer: the chosen port and the
// kept language are what the test set or the link wrote; the device values come from the folder's
// data/Config.ini, a copy of the program's own device file where the test asks for it. The program keeps
// these values in its settings file; the tests of manager/app check that.

#include "manager/link/ModuleSettings.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace linktest {

// Whether the program's folder holds the program's own device file (data/Config.ini), which the bridges' tests
// need.
enum class DeviceFile {
    None,
    Programs
};

class TestModuleSettings final : public ModuleSettings {
public:
    explicit TestModuleSettings(DeviceFile deviceFile = DeviceFile::None)
    {
        if (deviceFile == DeviceFile::Programs)
            copyProgramDeviceFile();
    }

    QString GetComPort() const override { return m_comPort; }
    QString GetAppFolder() const override { return folder.path(); }
    int ReadLangVR() const override { return m_language; }
    platform::Status WriteLangVR(int language) override
    {
        m_language = language;
        return {};
    }
    QString ReadDeviceBridge(const QString& device) const override { return deviceValue(device, "Bridge"); }
    QString ReadDeviceTemplate(const QString& device) const override { return deviceValue(device, "Template"); }

    void setComPort(const QString& port) { m_comPort = port; }

    // A file of the program's data folder, where the device file and the relay program files are.
    QString dataFile(const QString& name) const { return folder.path() + "/data/" + name; }
    void write(const QString& name, const QByteArray& contents) const
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath("data"));
        QFile file(dataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir folder;

private:
    void copyProgramDeviceFile() const
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath("data"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PHON_SOURCE_DIR "/manager/data/Config.ini"), dataFile("Config.ini")));
    }
    QString deviceValue(const QString& device, const char* key) const
    {
        return platform::IniFile::readString(dataFile("Config.ini"), device, QString::fromLatin1(key));
    }

    QString m_comPort;
    int m_language = 0;
};

}  // namespace linktest
