// The review dialog's judgement of whether a change can lose data, on any
// description and statement: it answers without reading outside the texts,
// and a statement wrapped for another database is judged as the statement
// itself.

#include <cstdint>
#include <string>

#include "base/plgSql.h"
#include "install/schema/plgZtrataDat.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plg::fuzz::Input in(data, size);
    plg::TsqZmena zmena;
    zmena.Popis = in.Text();
    zmena.Prikaz = in.Rest();
    const bool primo = plg::sqMuzeZtratitData(zmena);
    plg::TsqZmena zabalena = zmena;
    zabalena.Prikaz = "USE [Druha]\rEXEC(" + plg::plgQuotedStrN(zmena.Prikaz) + ")";
    if (plg::sqMuzeZtratitData(zabalena) != primo) plg::fuzz::Fail("the wrapped statement is judged differently");
    return 0;
}
