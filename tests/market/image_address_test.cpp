// The strict market's item answers write the market's address in mixed forms
// (https, protocol-relative, http) and otherwise as the plain market does;
// every image address of each form leads to an image on the one port.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "signed_call.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;

// The catalog's item with the most images: main, sales-attribute and description ones.
const CatalogItem& ItemWithMostImages() {
  const auto& catalog = ItemCatalog();
  return *std::max_element(catalog.begin(), catalog.end(),
                           [](const CatalogItem& a, const CatalogItem& b) {
                             return ImagePaths(a).size() < ImagePaths(b).size();
                           });
}

// Byte by byte: the answer may be UTF-8 or GBK.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(StrictMarketTest, ItemAnswersMixAddressFormsThatAllLeadToImages) {
  const CatalogItem& item = ItemWithMostImages();
  ASSERT_FALSE(item.item_imgs.empty());
  ASSERT_FALSE(item.prop_imgs.empty());
  ASSERT_FALSE(item.desc_image_paths.empty());
  const std::string host = "127.0.0.1:" + std::to_string(market_.Market().Main().Port());
  const std::vector<CallField> call = ItemGetCall(item.num_iid, kGatewayKey);
  const Fetched answer =
      Fetch(market_.HttpsUrl(GatewayTarget(call, Md5Signature(call, kGatewaySecret))),
            Trusting(market_.AuthorityFile()));
  ASSERT_EQ(answer.result, CURLE_OK) << curl_easy_strerror(answer.result);

  // Every form of the address as one mark gives the plain market's answer.
  const std::string mark = "\x01";
  std::string one_form = answer.body;
  for (const char* form : {"https://", "http://", "//"}) {
    one_form = Replaced(one_form, form + host, mark);
  }
  EXPECT_EQ(one_form, ItemAnswer(item, mark));

  const std::regex address("((?:https?:)?//" + std::regex_replace(host, std::regex("\\."), "\\.") +
                           ")(/img/[^<\"'&\\s]*)");
  std::vector<std::string> forms;
  for (std::sregex_iterator it(answer.body.begin(), answer.body.end(), address), end; it != end;
       ++it) {
    SCOPED_TRACE(it->str());
    const std::string form = (*it)[1].str().substr(0, (*it)[1].str().find("//"));
    forms.push_back(form);
    const std::string url = form.empty() ? "https:" + it->str() : it->str();
    const Fetched image = Fetch(url, Trusting(market_.AuthorityFile()));
    ASSERT_EQ(image.result, CURLE_OK) << curl_easy_strerror(image.result);
    EXPECT_EQ(image.status, 200);
    EXPECT_TRUE(image.Header("Content-Type").value_or("").starts_with("image/"));
  }
  for (const char* form : {"https:", "http:", ""}) {
    EXPECT_NE(std::count(forms.begin(), forms.end(), form), 0) << "form " << form << "//";
  }
}

}  // namespace
}  // namespace market
