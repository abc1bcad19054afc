#pragma once

// Row values of the catalogue model: constants and the few functions
// defaults use, and the conversions the server makes when a value goes into
// a column of another type (ALTER COLUMN, INSERT, UPDATE), with its errors.

#include <string>
#include <vector>

#include "tools/KatalogModel.h"
#include "tools/KatalogModelTokens.h"

namespace plg::test::model {

// The value of a constant expression, tokens [a, b): a number, a string,
// NULL, or a function a default uses (getdate(), suser_sname()), which
// gives a fixed value; anything else throws as the server does.
ModelHodnota HodnotaVyrazu(const std::vector<Token>& t, size_t a, size_t b);
// The value of a stored default ("((1))", "(getdate())").
ModelHodnota HodnotaDefaultu(const std::string& ulozeny);
// Whether a token range is a string constant (converted as text, not as a number).
bool JeTextovaKonstanta(const std::vector<Token>& t, size_t a, size_t b);

// The value as it is stored in column `na`, coming from a value of type
// `zTypu` (an empty type: a number constant; "nvarchar": a string). Throws
// the server's error when it does not convert or fit; NULL into a NOT NULL
// column is the caller's check.
ModelHodnota Preved(const ModelHodnota& h, const std::string& zTypu, const ModelSloupec& na);

// A number in its shortest decimal form ("10.500000" -> "10.5").
std::string KanonickeCislo(std::string_view text);

}  // namespace plg::test::model
