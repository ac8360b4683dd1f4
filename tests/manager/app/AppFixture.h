#pragma once

// A program folder of its own for each test: a stand-in program file, its
// settings file, translation files and virtual ports beside it.

#include "manager/app/CAppSettings.h"
#include "platform/IniFile.h"
#include "platform/PortList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "support/ScopedEnv.h"
#include <memory>

class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(write(programPath(), "program"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString programPath() const { return path(QStringLiteral("parlex-gui")); }
    QString settingsPath() const { return path(QStringLiteral("parlex-gui.ini")); }

    static bool write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

    // The test translation the build makes (German), copied under another name.
    bool addTranslation(const QString& name)
    {
        const QString built = QStringLiteral(PHON_MANAGER_DIR "/parlex-gui-1031.qm");
        return QFile::copy(built, path(name));
    }

    // A virtual port: any existing path named in the extra port list.
    QString addPort(const QString& name)
    {
        write(path(name), {});
        return namePort(name);
    }

    // Names a path in the extra port list without making it.
    QString namePort(const QString& name)
    {
        m_ports.append(path(name));
        m_portsVariable.reset();  // puts the old value back before the new one is set
        m_portsVariable = std::make_unique<ScopedEnv>(platform::kExtraPortsVariable, m_ports.join(':').toUtf8());
        return path(name);
    }

    QString setting(const char* key) const
    {
        return platform::IniFile::readString(settingsPath(), kSettingsSection, key, QStringLiteral("<absent>"));
    }

    void writeSetting(const char* key, const QString& value)
    {
        ASSERT_TRUE(platform::IniFile::writeString(settingsPath(), kSettingsSection, key, value));
    }

    // The text the current language gives a text of the main window.
    static QString translated(const char* source) { return QCoreApplication::translate("CMainFrame", source); }

    ScopedEnv m_noSettingsVariable{kSettingsFileVariable, QByteArray()};
    ScopedEnv m_noPortsVariable{platform::kExtraPortsVariable, QByteArray()};
    QTemporaryDir m_dir;
    QStringList m_ports;
    std::unique_ptr<ScopedEnv> m_portsVariable;
};
