#pragma once
// The image-archive writer for the art build: DxgItem, EncodeDxgArchive, WriteDxgArchive.
// The encoder lives beside the reader in the engine so both are tested together.
#include "engine/ArchiveWriter.h"
