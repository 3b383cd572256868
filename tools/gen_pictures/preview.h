// Composes the written pictures at their places on the two pages, for a visual check.
#pragma once

#include <QString>

bool writePreviews(const QString& pictureDir, const QString& previewDir);
