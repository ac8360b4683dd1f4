/*
 * Adapts the settings object to the interface through which the module link and session ask for
 * settings. Each call goes straight on to the one CAppSettings and nothing is cached here, so a
 * port or language changed there is seen at the next call.
 */
#pragma once

#include "manager/app/CAppSettings.h"
#include "manager/link/ModuleSettings.h"

// The module link's and session's settings, kept by the program's settings object.
class AppModuleSettings final : public ModuleSettings {
public:
    explicit AppModuleSettings(CAppSettings& settings) : m_settings(settings) {}

    QString GetComPort() const override { return m_settings.GetComPort(); }
    QString GetAppFolder() const override { return m_settings.GetAppFolder(); }
    int ReadLangVR() const override { return m_settings.ReadLangVR(); }
    platform::Status WriteLangVR(int language) override { return m_settings.WriteLangVR(language); }
    QString ReadDeviceBridge(const QString& device) const override { return m_settings.ReadDeviceBridge(device); }
    QString ReadDeviceTemplate(const QString& device) const override { return m_settings.ReadDeviceTemplate(device); }

private:
    // Held by reference, so the settings object must outlive this adapter.
    CAppSettings& m_settings;
};
