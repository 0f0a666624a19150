// A source of the unity check's probes that names its helper as first.cpp
// does: the two build each on its own and apart in two batches, but not as
// one translation unit.
namespace {

int Helper() { return 2; }

}  // namespace

int SecondProbe() { return Helper(); }
