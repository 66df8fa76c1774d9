#pragma once

#include <QString>

// The writers' outputs side by side in one folder, made from fixed fixtures,
// and the results of three checks of the same writers: the slide overflow,
// the photo search and the page reader. The sample files are written before
// `write` returns; the three result files follow when their checks end.
namespace OutputSamples {

void write(const QString& folder);

// The test photo: a 1600 x 1000 gradient with a white disc, as JPEG into the
// temporary folder ("nomlet-deneme-foto.jpg"); its path, or empty.
QString testPhoto();

// The hosts the page check asks about, in order.
inline const char* const kHosts[] = {"192.168.1.1", "localhost", "example.com", "10.0.0.5", "169.254.169.254"};

} // namespace OutputSamples
