#pragma once

#include "core/plgKonfigBase.h"

namespace plg {

// The work-planning plug-in's own configuration.
class TPluginKonfig : public TPluginKonfigBase {
public:
    std::string GetPluginVerejneJmeno() override;
    std::string GetPluginTechnickyPopis() override;
    void NastavKonfiguraci() override;
    void PluginConfiguration(IHelios& helios) override;
    std::string PartnerIdentification() override;
};

// The maker's legal notice (About dialog, partner identification).
extern const char* const kCopyrightVyrobce;

}  // namespace plg
