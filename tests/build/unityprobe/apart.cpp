// A source of the unity check's probes whose helper has a name of its own.
namespace {

int ApartHelper() { return 3; }

}  // namespace

int ApartProbe() { return ApartHelper(); }
