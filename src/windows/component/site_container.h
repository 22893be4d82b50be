#pragma once
// The container as the control asks it: the client site's ambient user mode,
// and change notices to the property notify sinks with the dirty flag.
#include <oleidl.h>

#include <functional>

#include "platform/container.h"
#include "windows/owned.h"
#include "windows/component/connection_point.h"

namespace tavrix::windows_platform::component {

class SiteContainer final : public Container {
public:
    // dispIdOf names the dispatch ID of a property for its notices.
    SiteContainer(ConnectionPoint& notifySinks, std::function<DISPID(const Text&)> dispIdOf)
        : notifySinks_(notifySinks), dispIdOf_(std::move(dispIdOf)) {}

    void setSite(IOleClientSite* site) { site_ = ComRef<IOleClientSite>::share(site); }
    IOleClientSite* site() const { return site_.get(); }

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // The site's ambient UserMode; without a site, or with one that does not
    // answer, what quick activation said (run time unless it said otherwise).
    bool userMode() override;
    void setUserModeWithoutAmbients(bool runTime) { runTimeWithoutAmbients_ = runTime; }
    void propertyChanged(const Text& propertyName) override;
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void setWidth(std::int32_t twips) override { width_ = twips; }
    void setHeight(std::int32_t twips) override { height_ = twips; }

private:
    ConnectionPoint& notifySinks_;
    std::function<DISPID(const Text&)> dispIdOf_;
    ComRef<IOleClientSite> site_;
    bool dirty_ = false;
    bool runTimeWithoutAmbients_ = true;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace tavrix::windows_platform::component
