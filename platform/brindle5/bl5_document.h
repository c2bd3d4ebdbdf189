#pragma once
// Opening and saving whole documents of a session.
#include "bl5_model.h"

namespace bl5
{

int openDocument(Session& session, const BL5_Location& location);
int saveDocument(Session& session, const BL5_Location& location);
int documentSaveSize(Session& session, const BL5_Location* location, std::uint64_t& size);
int moveDocumentToRam(Session& session);

} // namespace bl5
