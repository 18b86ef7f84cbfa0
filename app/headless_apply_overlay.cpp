// The geometry and text operations of --apply that the table in headless_apply.cpp does not
// hold (redimension, crop, text): none yet.
#include "app/headless_options.h"

bool applyGeometryOrTextOperation(ProgramState&, const std::string&, const std::string*, DIBImage&, int&,
                                  std::string&) {
    return false;
}
