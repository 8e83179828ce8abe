#include "ui/places_loading.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace orbelia {
namespace {

class PlacesAnnouncer final : public QObject {
  Q_OBJECT

 signals:
  void loaded();
};

struct Loading {
  std::mutex mutex;  // orders the announcement against new listeners
  std::atomic<const Gazetteer*> places{nullptr};
  PlacesAnnouncer announcer;
  std::thread thread;
  // At exit, a load under way ends before the statics it reads go.
  ~Loading() {
    if (thread.joinable()) thread.join();
  }
};

Loading& TheLoading() {
  static Loading loading;
  return loading;
}

const Gazetteer& Load(const std::function<const Gazetteer&()>& load) {
  try {
    return load ? load() : Gazetteer::Shared();
  } catch (const std::exception&) {
    // A table that does not read: no places, rather than a thread that
    // takes the program down.
    static const Gazetteer none{std::string_view()};
    return none;
  }
}

}  // namespace

void StartLoadingPlaces(std::function<const Gazetteer&()> load) {
  static std::once_flag started;
  std::call_once(started, [&load] {
    Loading& loading = TheLoading();
    loading.thread = std::thread([load = std::move(load)] {
      const Gazetteer& places = Load(load);
      Loading& done = TheLoading();
      const std::lock_guard<std::mutex> lock(done.mutex);
      done.places.store(&places);
      emit done.announcer.loaded();
    });
  });
}

const Gazetteer* LoadedPlaces() { return TheLoading().places.load(); }

void WhenPlacesLoaded(QObject* context, std::function<void()> done) {
  Loading& loading = TheLoading();
  const std::lock_guard<std::mutex> lock(loading.mutex);
  if (loading.places.load() != nullptr) {
    QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
  } else {
    QObject::connect(&loading.announcer, &PlacesAnnouncer::loaded, context, std::move(done), Qt::QueuedConnection);
  }
}

}  // namespace orbelia

#include "places_loading.moc"
