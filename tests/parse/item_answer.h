#pragma once

#include <string_view>

namespace parse {

// An item service answer as it arrives: UTF-8, entity-encoded description
// HTML (with an entity strict parsers reject), lists wrapped twice and a
// comment after the root.
inline constexpr std::string_view kItemAnswer = R"(<?xml version="1.0" encoding="utf-8" ?>
<item_get_response>
  <item>
    <approve_status>onsale</approve_status>
    <cid>50000436</cid>
    <desc>&lt;p&gt;&lt;img align=&quot;absmiddle&quot; src=&quot;http://img01.taobaocdn.com/imgextra/i1/T1d.jpg&quot;&gt;&lt;/p&gt;&lt;p&gt;纯棉 &amp;nbsp;舒适，水温 &le; 40℃&lt;/p&gt;</desc>
    <input_pids>20000,1632501</input_pids>
    <input_str>耐克;耐克系列;2K5</input_str>
    <item_imgs>
      <item_img><id>0</id><position>0</position><url>http://img01.taobaocdn.com/bao/uploaded/i1/T1a.jpg</url></item_img>
      <item_img><id>1</id><position>1</position><url>http://img02.taobaocdn.com/bao/uploaded/i2/T1b.jpg</url></item_img>
      <item_img><id>2</id><position>2</position><url>http://img03.taobaocdn.com/bao/uploaded/i3/T1c.jpg</url></item_img>
    </item_imgs>
    <num>100</num>
    <price>89.00</price>
    <prop_imgs>
      <prop_img><id>11</id><position>0</position><properties>1627207:28320</properties><url>http://img01.taobaocdn.com/bao/uploaded/i1/T1w.jpg</url></prop_img>
      <prop_img><id>12</id><position>1</position><properties>1627207:28341</properties><url>http://img02.taobaocdn.com/bao/uploaded/i2/T1k.jpg</url></prop_img>
    </prop_imgs>
    <props>20000:3275069;1627207:28320;1627207:28341</props>
    <property_alias>1627207:28320:白色</property_alias>
    <skus>
      <sku><outer_id></outer_id><price>89.00</price><properties>1627207:28320;20509:28314</properties><properties_name>1627207:28320:颜色分类:白色;20509:28314:尺码:S</properties_name><quantity>50</quantity><sku_id>2300000001</sku_id></sku>
      <sku><outer_id></outer_id><price>99.00</price><properties>1627207:28341;20509:28315</properties><properties_name>1627207:28341:颜色分类:黑色;20509:28315:尺码:M</properties_name><quantity>40</quantity><sku_id>2300000002</sku_id></sku>
    </skus>
    <title>2015新款 纯棉T恤【包邮】</title>
  </item>
</item_get_response>
<!--top011023105124.center.na61-->
)";

// Elements in kItemAnswer; the root is numbered last.
inline constexpr int kItemAnswerElements = 51;

}  // namespace parse
