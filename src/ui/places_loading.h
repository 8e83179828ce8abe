#pragma once

#include <QObject>

#include <functional>

#include "places/gazetteer.h"

namespace orbelia {

// The gazetteer loads on a thread of its own from the window's start, so
// that nothing on the window's thread waits for it: until it is there,
// what would name a place shows the point without the name.

// Starts loading the places with load (Gazetteer::Shared unless given);
// only the first call counts, later ones do nothing.
void StartLoadingPlaces(std::function<const Gazetteer&()> load = {});

// The places once loaded; nullptr before. Never waits.
const Gazetteer* LoadedPlaces();

// Calls done on context's thread once the places are loaded: queued, also
// when they already are; never once context is gone.
void WhenPlacesLoaded(QObject* context, std::function<void()> done);

}  // namespace orbelia
