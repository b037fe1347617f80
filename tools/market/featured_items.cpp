/*
 * Builds the fixed catalog items the test market serves, each shaped to trip a reader on one edge
 * of the item answer: entities or line breaks in titles, raw versus encoded descriptions, CDATA,
 * GBK text declared or not, negative property IDs, very long values, zero stock and sized image
 * addresses. Each item starts from BaseItem, then fields are overwritten and images and SKUs
 * appended through the catalog_builder helpers, and descriptions are built afterwards by passing
 * the same item to DescImage. FeaturedItems returns ten of them in a fixed order and
 * SizedImageItems returns the mug alone.
 */
#include "market/featured_items.h"

#include <string>
#include <utility>

#include "market/catalog_builder.h"

namespace market {
namespace {

// Built once from kMarketMark so it can be joined with + into the item and shop links of
// descriptions.
const std::string kMark(kMarketMark);

// Fourteen fields in a fixed order; LongjingTea overwrites entries 2, 5 and 13 by index (factory,
// mix, supplier), so inserting or reordering fields here changes what it replaces.
std::vector<CatalogField> NutFoodSecurity() {
  return {{"contact", "0571-88861234"},
          {"design_code", "Q/HJG 0001S"},
          {"factory", "杭州佳果食品有限公司"},
          {"factory_site", "浙江省杭州市余杭区良渚镇, 工业园区8号"},
          {"food_additive", "无"},
          {"mix", "碧根果,夏威夷果,腰果,食用盐"},
          {"period", "240"},
          {"plan_storage", "常温，阴凉干燥处"},
          {"prd_license_no", "QS3301 1801 0218"},
          {"product_date_end", "2015-03-20"},
          {"product_date_start", "2015-03-01"},
          {"stock_date_end", "2015-03-25"},
          {"stock_date_start", "2015-03-05"},
          {"supplier", "杭州佳果食品有限公司"}};
}

// Every kind of description image address, hyperlinks in both cases, doubly
// encoded entities, and an entity strict XML parsers reject.
std::string HandbagDescription(CatalogItem& item) {
  // The HTML is assembled raw, with entities, mixed-case tags and a table background image, then
  // encoded as a whole at the end.
  std::string html;
  html += "<p><img align=\"absmiddle\" src=\"" +
          DescImage(item, "/img/imgextra/taobao/i1/522374163451_d1.jpg") + "\"></p>\n";
  html += "<p style=\"font-size:14px;\">&nbsp;&nbsp;头层牛皮，手感细腻，可放iPad&hellip;</p>\n";
  html += "<table width=\"750\" background=\"" +
          DescImage(item, "/img/imgextra/taobao/i1/522374163451_bg.jpg") + "\"><tr><td>";
  // Upper-case tag and attribute names, and a third argument to DescImage as with the query string
  // below.
  html += "<IMG SRC=\"" + DescImage(item, "/img/imgextra/taobao/i2/522374163451_d2.jpg", "_.webp") +
          "\" border=\"0\"></td></tr></table>\n";
  html += "<p>尺寸：30&times;22&times;12cm, 重量约0.8kg&plusmn;50g, 耐温-20&deg;C</p>\n";
  html += "<p><img src=\"" +
          DescImage(item, "/img/imgextra/taobao/i3/522374163451_d3.png", "?a=1&amp;b=2") +
          "\"></p>\n";
  // Both links point at the market itself through kMark, one in lower-case and one in upper-case
  // tags.
  html += "<p><a href=\"" + kMark + "/item.htm?id=522374163452\" target=\"_blank\">";
  html += "&ldquo;同款钱包&rdquo;点此购买</a> &mdash; <A HREF=\"" + kMark +
          "/shop.htm\">进店看看</A></p>\n";
  html += "<p><img src=\"" + DescImage(item, "/img/uploads/522374163451_x1.jpg") +
          "\" width=\"750\"></p>\n";
  // The tail is appended after EncodeHtml, so its entities stay as written while everything before
  // goes through the encoder once more.
  return EncodeHtml(html) + "&lt;p&gt;保养：湿度 &le; 60%，避免暴晒&lt;/p&gt;";
}

CatalogItem LeatherHandbag() {
  // The title carries entities as literal text, not the characters they name.
  CatalogItem item =
      BaseItem("522374163451", "韩版 &amp; 欧美风 女士&apos;s 真皮包 &lt;2015新款&gt;【包邮】",
               "50012010", "268.00");
  item.num = "35";
  item.outer_id = "KD-2015-0318";
  item.has_showcase = "true";
  // Six pid:vid pairs; the three 1627207 values are the colours the property images and SKUs below
  // use.
  item.props =
      "20000:3275069;20021:105255;122216347:740138901;1627207:28320;1627207:28341;"
      "1627207:3232483";
  // Aliases rename two of the three colour values; 28341 keeps its plain name.
  item.property_alias = "1627207:28320:米白色;1627207:3232483:墨绿色";
  item.input_pids = "20000,13021751,1632501";
  item.input_str = "卡蒂娜;KD-2015;卡蒂娜系列";
  // Text that is already escaped goes through EncodeHtml again.
  item.sell_point = EncodeHtml("&lt;限时特价&gt;&ldquo;头层牛皮&rdquo;&mdash;送保养油&middot;礼盒");
  item.item_weight = "0.8";
  item.item_size = "bulk:0.008000";
  item.features = "mall_v:1;sku_prop_fav:1;gradient_price:0";
  AddMainImages(item, 5);
  // One property image per colour, keyed "1627207:vid" exactly as in props.
  for (const char* vid : {"28320", "28341", "3232483"}) {
    AddPropImage(item, std::string("1627207:") + vid);
  }
  AddSku(item, {{"1627207", "28320", "颜色分类", "米白色"}}, "268.00", "12", "KD-W");
  AddSku(item, {{"1627207", "28341", "颜色分类", "黑色"}}, "268.00", "20", "KD-B");
  // The third SKU has two properties, the second with negative IDs, an empty outer ID and a price
  // of 288.00 against 268.00 for the other two.
  AddSku(
      item,
      {{"1627207", "3232483", "颜色分类", "墨绿色"}, {"-1234", "-5678", "自定义属性1", "属性值1"}},
      "288.00", "3", "");
  // The item is passed by reference, so the description is built on the same item that is
  // returned.
  item.desc = HandbagDescription(item);
  // CRLF between elements and an already-encoded &amp;mdash; inside, then the whole is encoded
  // once more.
  item.wireless_desc = EncodeHtml(
      "<wapDesc><shortDesc>头层牛皮 大容量</shortDesc>\r\n<txt>韩版时尚&amp;mdash;百搭</txt>\r\n"
      "<img>" +
      DescImage(item, "/img/imgextra/taobao/i1/522374163451_w1.jpg") + "</img>\r\n<img>" +
      DescImage(item, "/img/imgextra/taobao/i2/522374163451_w2.jpg") + "</img></wapDesc>");
  return item;
}

CatalogItem DressWithBrokenTitle() {
  // Line breaks inside the title: a bare \n and a \r\n.
  CatalogItem item = BaseItem("522380265102", "春季新款\n韩版修身显瘦连衣裙\r\n中长款 气质女装",
                              "50010850", "159.00");
  item.num = "240";
  item.props = "20000:3275069;20663:29448;1627207:28320;1627207:28341;20509:28314;20509:28315";
  item.input_pids = "20000";
  item.input_str = "依诗曼";
  AddMainImages(item, 4);
  AddPropImage(item, "1627207:28320");
  AddPropImage(item, "1627207:28341");
  // Starts at 15 and grows by 7 per SKU across both loops: white S to XL get 15, 22, 29, 36 and
  // black S to XL get 43, 50, 57, 64.
  int quantity = 15;
  for (const auto& [colour_vid, colour] :
       {std::pair{"28320", "白色"}, std::pair{"28341", "黑色"}}) {
    for (const auto& [size_vid, size] : {std::pair{"28314", "S"}, std::pair{"28315", "M"},
                                         std::pair{"28316", "L"}, std::pair{"28317", "XL"}}) {
      // Two colours times four sizes make eight SKUs; the outer ID depends only on the size, so
      // each one appears twice.
      AddSku(item, {{"1627207", colour_vid, "颜色分类", colour}, {"20509", size_vid, "尺码", size}},
             "159.00", std::to_string(quantity), std::string("YSM-") + size);
      quantity += 7;
    }
  }
  // As in LaptopBackpack, the description is raw HTML for a CDATA section instead of going through
  // EncodeHtml.
  item.desc_in_cdata = true;
  // Self-closing img tags and a link to another item through kMark.
  item.desc = "<p><img src=\"" + DescImage(item, "/img/imgextra/taobao/i1/522380265102_d1.jpg") +
              "\" /></p><p>面料：95%棉, 5%氨纶&nbsp;&nbsp;弹力适中</p><p><img src=\"" +
              DescImage(item, "/img/imgextra/taobao/i2/522380265102_d2.jpg") +
              "\" /></p><p><a href=\"" + kMark + "/item.htm?id=522380265103\">搭配外套</a></p>";
  item.wireless_desc = EncodeHtml("<wapDesc><txt>修身显瘦</txt><img>" +
                                  DescImage(item, "/img/imgextra/taobao/i1/522380265102_w1.jpg") +
                                  "</img></wapDesc>");
  return item;
}

// One double quote alone in a CDATA description: a 15.6" screen.
CatalogItem LaptopBackpack() {
  CatalogItem item = BaseItem("522391172233", "15.6寸 笔记本电脑包 男女 商务双肩背包 防水 大容量",
                              "50012010", "89.00");
  item.props = "20000:6134520;1627207:28341;1627207:28332";
  // Three main images in png rather than the builder's default format.
  AddMainImages(item, 3, "png");
  AddSku(item, {{"1627207", "28341", "颜色分类", "黑色"}}, "89.00", "60", "BP-01");
  AddSku(item, {{"1627207", "28332", "颜色分类", "浅灰色"}}, "89.00", "45", "BP-02");
  item.desc_in_cdata = true;
  // The escaped quote becomes a single literal double quote in the text.
  item.desc = "<p>适用尺寸：15.6\" 及以下笔记本</p><p><img src=\"" +
              DescImage(item, "/img/imgextra/taobao/i1/522391172233_d1.jpg") +
              "\"></p><p>防泼水面料, 加厚肩带</p>";
  return item;
}

CatalogItem NutGiftBox() {
  CatalogItem item =
      BaseItem("522402083364", "【天天特价】坚果大礼包 1500g 每日坚果 零食组合 礼盒装", "50008055",
               "128.00");
  item.num = "500";
  item.props = "20000:3249811;21517:3248901";
  item.input_pids = "20000,1632501";
  item.input_str = "佳果;每日坚果";
  item.item_weight = "1.5";
  item.item_size = "bulk:0.006000";
  // The full food-safety block, unchanged.
  item.food_security = NutFoodSecurity();
  AddMainImages(item, 3);
  item.desc =
      EncodeHtml("<p><img src=\"" + DescImage(item, "/img/imgextra/taobao/i1/522402083364_d1.jpg") +
                 "\"></p><p>净含量：1500g&plusmn;5g</p>");
  return item;
}

// Declared gb2312: GBK bytes that a reader must not convert.
CatalogItem LongjingTea() {
  CatalogItem item = BaseItem("522413994495", "2015新茶 西湖龙井 明前特级 绿茶 250g 罐装（送礼袋）",
                              "50013062", "198.00");
  // Unlike LeatherBelt, the answer declares its encoding.
  item.encoding = AnswerEncoding::kGb2312;
  item.props = "20000:3224911;21517:3226292";
  item.food_security = NutFoodSecurity();
  // Overwrites by position in NutFoodSecurity's list: factory, mix and supplier.
  item.food_security[2].value = "杭州龙坞茶厂";
  item.food_security[5].value = "龙井茶叶";
  item.food_security[13].value = "杭州龙坞茶厂";
  AddMainImages(item, 2);
  // Two SKUs on net content, the 500g one at its own price.
  AddSku(item, {{"21517", "3226292", "净含量", "250g"}}, "198.00", "80", "LJ-250");
  AddSku(item, {{"21517", "3226293", "净含量", "500g"}}, "368.00", "30", "LJ-500");
  item.sell_point = EncodeHtml("&ldquo;明前特级&rdquo;&mdash;手工炒制&middot;香气持久");
  item.desc =
      EncodeHtml("<p>冲泡：80&deg;C水温，3克茶叶&times;150毫升水&hellip;</p><p><img src=\"" +
                 DescImage(item, "/img/imgextra/taobao/i1/522413994495_d1.jpg") + "\"></p>");
  item.wireless_desc = EncodeHtml("<wapDesc><txt>明前特级&amp;mdash;手工炒制</txt><img>" +
                                  DescImage(item, "/img/imgextra/taobao/i1/522413994495_w1.jpg") +
                                  "</img></wapDesc>");
  return item;
}

// GBK bytes without any declaration.
CatalogItem LeatherBelt() {
  CatalogItem item = BaseItem("522425806526", "男士皮带 真皮自动扣 商务休闲腰带 头层牛皮（礼盒装）",
                              "50010410", "79.00");
  item.encoding = AnswerEncoding::kGbkUndeclared;
  // Empties whatever trailer BaseItem gave the item.
  item.trailer.clear();
  // Location differs from the BaseItem default.
  item.location_state = "广东";
  item.location_city = "广州";
  item.props = "20000:84533669;1627207:28341;1627207:3232480";
  AddMainImages(item, 2);
  AddPropImage(item, "1627207:28341");
  AddSku(item, {{"1627207", "28341", "颜色分类", "黑色"}}, "79.00", "100", "PD-B");
  AddSku(item, {{"1627207", "3232480", "颜色分类", "咖啡色"}}, "79.00", "50", "PD-C");
  item.desc =
      EncodeHtml("<p>长度：110cm&mdash;125cm，可裁剪</p><p><img src=\"" +
                 DescImage(item, "/img/imgextra/taobao/i1/522425806526_d1.jpg") + "\"></p>");
  return item;
}

// Characters GBK lacks ("‹", "›") beside full-width punctuation.
CatalogItem CasualTrousers() {
  CatalogItem item = BaseItem(
      "522437718657", "‹新品›男士休闲裤，弹力修身！【顺丰包邮】（送运费险）", "50010167", "139.00");
  item.location_state = "福建";
  item.location_city = "泉州";
  item.props = "20000:3275069;20509:28315;20509:28316";
  item.sell_point = EncodeHtml("‹弹力面料›&ldquo;久穿不变形&rdquo;");
  // The features string carries the same characters GBK lacks.
  item.features = "mall_v:1;tag:‹新品›";
  AddMainImages(item, 4);
  // Both SKUs have empty outer IDs.
  AddSku(item, {{"20509", "28315", "尺码", "M"}}, "139.00", "30", "");
  AddSku(item, {{"20509", "28316", "尺码", "L"}}, "139.00", "25", "");
  item.desc =
      EncodeHtml("<p>‹细节展示›：面料柔软，四面弹力！</p><p><img src=\"" +
                 DescImage(item, "/img/imgextra/taobao/i1/522437718657_d1.jpg") + "\"></p>");
  return item;
}

// No sales attributes at all, out of stock, the buyer pays the freight, and a
// warranty written "True".
CatalogItem PhoneCase() {
  CatalogItem item =
      BaseItem("522449630788", "iPhone6 手机壳 硅胶 防摔 超薄 透明软壳", "50023725", "9.90");
  // Zero stock together with the instock status.
  item.num = "0";
  item.approve_status = "instock";
  // The buyer pays, with separate post, express and EMS fees.
  item.freight_payer = "buyer";
  item.post_fee = "8.00";
  item.express_fee = "10.00";
  item.ems_fee = "20.00";
  // "True" with a capital T, beside lower-case "true" for has_invoice.
  item.has_warranty = "True";
  item.has_invoice = "true";
  item.valid_thru = "14";
  item.props = "20000:10122;30606:3259418";
  AddMainImages(item, 1, "gif");
  item.desc = EncodeHtml("<p>超薄0.3mm&nbsp;透明不发黄</p>");
  return item;
}

// A sales-attribute value name far longer than 99 bytes.
CatalogItem CustomPrintTshirt() {
  CatalogItem item = BaseItem("522461542819", "定制T恤 来图定做 文化衫 班服 DIY印字 纯棉短袖",
                              "50000436", "35.00");
  // The negative value ID -1001 is named by property_alias and used by the first SKU.
  item.props = "20000:29534;1627207:-1001;1627207:28320";
  item.property_alias = "1627207:-1001:按图定制";
  AddMainImages(item, 2);
  // The long value is the first SKU's colour name.
  const std::string long_value =
      "按来图定制印刷：正面图案加背面文字加左袖标志加右袖编号，支持个性签名、班级口号、公司标志、"
      "纪念日期等，三天内发货";
  AddSku(item, {{"1627207", "-1001", "颜色分类", long_value}}, "45.00", "999", "DZ-01");
  // Priced 35.00 against 45.00 for the custom SKU, both with stock 999.
  AddSku(item, {{"1627207", "28320", "颜色分类", "白色"}}, "35.00", "999", "DZ-02");
  item.desc = EncodeHtml("<p><img src=\"" + DescImage(item, "/img/uploads/522461542819_x1.jpg") +
                         "\"></p>");
  return item;
}

// "*", "|" and "?" in the title.
CatalogItem CottonSocks() {
  CatalogItem item =
      BaseItem("522473454950", "特价*清仓|纯棉袜子 男士中筒袜 10双装?包邮", "50006846", "29.90");
  item.props = "20000:3275069;1627207:28341";
  AddMainImages(item, 2);
  AddSku(item, {{"1627207", "28341", "颜色分类", "黑色"}}, "29.90", "300", "WZ-10");
  item.desc =
      EncodeHtml("<P><IMG src=\"" + DescImage(item, "/img/imgextra/taobao/i1/522473454950_d1.jpg") +
                 "\"></P>");
  return item;
}

// Image addresses with the size suffixes the marketplace's answers carry, some
// of images whose full-size address answers 404 (kSizedOnlyFolder).
CatalogItem CeramicMug() {
  // Reused in every address so each carries the item number.
  const std::string id = "526817302941";
  CatalogItem item =
      BaseItem(id, "北欧陶瓷马克杯 大容量 办公室水杯 情侣咖啡杯", "50016434", "45.00");
  item.props = "20000:3275069;1627207:28320;1627207:28341";
  // Set directly rather than through AddMainImages so the addresses keep size suffixes after the
  // extension; the second member is empty for main images.
  item.item_imgs = {{"/img/bao/uploaded/i1/" + id + "_m1.jpg_400x400.jpg", ""},
                    {"/img/bao/uploaded/i2/" + id + "_m2.png_60x60q90.jpg", ""},
                    {"/img/sized-only/i3/" + id + "_m3.jpg_q90.jpg", ""}};
  // Property images keyed by pid:vid, one of them under the sized-only folder.
  item.prop_imgs = {{"/img/bao/uploaded/i1/" + id + "_p1.jpg_400x400q75.jpg", "1627207:28320"},
                    {"/img/sized-only/i2/" + id + "_p2.jpg_400x400.jpg", "1627207:28341"}};
  AddSku(item, {{"1627207", "28320", "颜色分类", "白色"}}, "45.00", "80", "MUG-W");
  AddSku(item, {{"1627207", "28341", "颜色分类", "黑色"}}, "45.00", "60", "MUG-B");
  // Description images with size suffixes too, including a sized-only table background and a
  // "_.webp" argument.
  item.desc = EncodeHtml(
      "<p><img src=\"" + DescImage(item, "/img/imgextra/taobao/i1/" + id + "_d1.jpg_400x400.jpg") +
      "\"></p>\n<p>容量约400ml，可进微波炉</p>\n<p><img src=\"" +
      DescImage(item, "/img/imgextra/taobao/i2/" + id + "_d2.png_400x400q75.jpg", "_.webp") +
      "\"></p>\n<table background=\"" +
      DescImage(item, "/img/sized-only/i3/" + id + "_bg.jpg_q90.jpg") +
      "\"><tr><td></td></tr></table>");
  item.wireless_desc = EncodeHtml(
      "<wapDesc><txt>北欧简约</txt><img>" +
      DescImage(item, "/img/imgextra/taobao/i1/" + id + "_w1.jpg_q90.jpg") + "</img></wapDesc>");
  return item;
}

}  // namespace

std::vector<CatalogItem> FeaturedItems() {
  // Ten items in a fixed order; each builder runs again on every call, returning fresh values.
  return {LeatherHandbag(),    DressWithBrokenTitle(), LaptopBackpack(), NutGiftBox(),
          LongjingTea(),       LeatherBelt(),          CasualTrousers(), PhoneCase(),
          CustomPrintTshirt(), CottonSocks()};
}

// The mug is kept out of FeaturedItems and returned on its own.
std::vector<CatalogItem> SizedImageItems() { return {CeramicMug()}; }

}  // namespace market
