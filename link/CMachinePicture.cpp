#include "link/CMachine.h"

// Picture transfer: placeholder until the picture commands are built.
std::int32_t CMachine::ReadPictureInfo() { return LINK_OK; }
std::int32_t CMachine::WaitPictureReady(std::int32_t& total) { total = 64; return LINK_OK; }
std::int32_t CMachine::ReadPicture(std::int32_t) { return LINK_OK; }
