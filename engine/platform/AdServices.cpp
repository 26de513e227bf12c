/*
 * Holds the installed video service and ad package as plain pointers, null until set; they are not
 * owned, so installers manage their lifetime.
 */
#include "engine/platform/AdServices.hpp"

namespace Engine {

namespace {
VideoAdService* videoService = nullptr;
AdManagerPackage* adPackage = nullptr;
}  // namespace

VideoAdService* VideoAdService::Current() { return videoService; }
void VideoAdService::SetCurrent(VideoAdService* s) { videoService = s; }
AdManagerPackage* AdManagerPackage::Current() { return adPackage; }
void AdManagerPackage::SetCurrent(AdManagerPackage* p) { adPackage = p; }

}  // namespace Engine
